#pragma once
// The colour picker: one colour chosen from a colour picture, red/green/blue sliders, or
// swatches of common and custom colours, with a personal palette (17 custom swatches and
// named saved colours) kept in the configuration the caller hands over. Without one the
// picker starts from the common colours and keeps nothing.

#include <QDialog>
#include <QImage>
#include <array>
#include <string>

#include "core/document/FileSession.h"
#include "core/settings/ColorPalette.h"
#include "core/text/Color.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSlider;

namespace vlmapp {

class AppDialogs;

// The colour a value shows on screen; system colours are resolved through `colors`, the
// special values without a colour (clNone, clDefault) give an invalid QColor.
QColor ScreenColor(vlm::Color color, const vlm::SystemColorTable& colors = vlm::SystemColorTable());

// A small rounded colour sample that reports which mouse button was released on it.
class Swatch : public QWidget {
    Q_OBJECT
public:
    explicit Swatch(vlm::Color color, QWidget* parent = nullptr);
    vlm::Color Color() const { return m_color; }
    void SetColor(vlm::Color color);
    QSize sizeHint() const override { return {23, 23}; }

signals:
    void Released(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    vlm::Color m_color;
};

class ColorPickerDialog : public QDialog {
    Q_OBJECT
public:
    // The pictures offered, in the order of the picture list.
    enum class Picture { Circle, Wheel, Diamond, Chart };
    static QImage MakePicture(Picture picture);

    // `configuration` (may be null) keeps the palette; it must outlive the picker.
    ColorPickerDialog(vlm::Color color, const QString& title, vlm::FileSession* configuration,
                      AppDialogs& dialogs, QWidget* parent = nullptr);

    vlm::Color CurrentColor() const { return m_current; }
    // What a click on a swatch or a pixel does: the sliders and texts follow.
    void SetCurrentColor(vlm::Color color);
    void ShowPicture(int index);
    // The colour of the picture's pixel at `at` (in picture coordinates); a transparent
    // pixel or a point outside gives black.
    vlm::Color PictureColorAt(QPoint at) const;
    void PickFromPicture(QPoint at);

    // The palette tools.
    void Reset();
    void Save();
    void SaveAs();
    void DeleteSelected();
    void LoadSelected();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWidgets();
    void OnSliderChanged();
    void RefreshTexts();
    void SetSliders(int red, int green, int blue, int alpha);
    void SaveNamed(const std::string& name);
    void FillSavedNames(const std::vector<std::string>& names, const QString& select = QString());

    vlm::FileSession* m_configuration;
    AppDialogs& m_dialogs;
    vlm::Color m_current;
    bool m_updating = false;
    bool m_paletteLoaded = false;
    QImage m_picture;

    QComboBox* m_savedColors = nullptr;
    QComboBox* m_pictures = nullptr;
    QLabel* m_pictureView = nullptr;
    QFrame* m_hover = nullptr;
    QSlider* m_red = nullptr;
    QSlider* m_green = nullptr;
    QSlider* m_blue = nullptr;
    QSlider* m_alpha = nullptr;
    std::array<Swatch*, vlm::kSwatchCount> m_custom{};
    Swatch* m_currentSwatch = nullptr;
    QLineEdit* m_colorText = nullptr;
    QLineEdit* m_htmlText = nullptr;
};

// Runs the picker; the chosen colour on OK, else `color` unchanged.
vlm::Color PickColor(vlm::Color color, const QString& title, vlm::FileSession* configuration,
                     AppDialogs& dialogs, QWidget* parent);

} // namespace vlmapp
