/*
 * Lets the user settle on one colour value by clicking a generated picture, a swatch or a saved
 * name, or by moving sliders, and returns it through a modal call. Every route ends in m_current,
 * from which the sample swatch and the two text fields are refreshed. Programmatic slider changes
 * run with m_updating set, so that the slider handler does not overwrite m_current halfway. With a
 * configuration, the saved names and custom swatches are read at the first show, named colours are
 * written as they are saved or deleted, and the custom swatches are written when the dialog
 * closes.
 */
#include "app/settings/ColorPickerDialog.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

#include "app/common/AppDialogs.h"
#include "app/common/Icons.h"

namespace vlmapp {

namespace {
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

vlm::Color FromRgb(QRgb rgb) {
    return vlm::RGBColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

constexpr int kSide = 256;

// Hue in degrees from the angle of (x, y) about the picture's centre, y counted upwards.
double AngleDegrees(double y, double x) {
    // atan2 gives -180 to 180 degrees, so the negative half is moved up by a full turn: y = -1, x
    // = 0 gives -90, which becomes 270.
    double degrees = std::atan2(y, x) * 180.0 / std::numbers::pi;
    return degrees < 0 ? degrees + 360.0 : degrees;
}
} // namespace

QColor ScreenColor(vlm::Color color, const vlm::SystemColorTable& colors) {
    const std::string html = vlm::ColorToHtml(color, colors);
    // Both cases return a default QColor, which is invalid; callers test isValid() or read its
    // red, green and blue as 0.
    if (html.empty() || color == vlm::clDefault) return {};
    return QColor(Q(html));
}

// ---- Swatch -------------------------------------------------------------------------------

Swatch::Swatch(vlm::Color color, QWidget* parent) : QWidget(parent), m_color(color) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(23, 23);
}

void Swatch::SetColor(vlm::Color color) {
    m_color = color;
    update();
}

void Swatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::Mid));
    const QColor fill = ScreenColor(m_color);
    painter.setBrush(fill.isValid() ? fill : QColor(Qt::transparent));
    // The half-pixel inset puts the one-pixel outline on pixel centres, so it stays sharp and is
    // not cut off at the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

void Swatch::mouseReleaseEvent(QMouseEvent* event) {
    // The widget that took the press also gets the release, so dragging off the swatch before
    // letting go cancels the click.
    if (rect().contains(event->position().toPoint())) emit Released(event->button());
}

// ---- Pictures -------------------------------------------------------------------------------

QImage ColorPickerDialog::MakePicture(Picture picture) {
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    image.fill(Qt::transparent); // transparent black: a click there picks black
    // 127.5 for a side of 256: the centre falls between two pixels, which keeps the shapes
    // symmetrical.
    const double centre = (kSide - 1) / 2.0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const double dx = x - centre, up = centre - y;
            const double radius = std::hypot(dx, up);
            QColor color;
            switch (picture) {
            // Negating dx mirrors the angle, which puts hue 0 at the left. Saturation grows from 0
            // at the centre to 1 at the rim; beyond the rim the colour stays invalid.
            case Picture::Circle:
                // Red at the left, yellow-green at the top, cyan at the right; white centre.
                if (radius <= centre)
                    color = QColor::fromHsvF(float(AngleDegrees(up, -dx) / 360.0),
                                             float(radius / centre), 1.0f);
                break;
            // Only a ring is coloured, from about 79 to 127.5 pixels from the centre; the hole and
            // the corners stay transparent.
            case Picture::Wheel:
                // Red at the right, green at the top, cyan at the left, blue at the bottom.
                if (radius <= centre && radius >= centre * 0.62)
                    color = QColor::fromHsvF(float(AngleDegrees(up, dx) / 360.0), 1.0f, 1.0f);
                break;
            case Picture::Diamond: {
                // A hexagon standing on a corner: white at the top, black at the bottom,
                // the saturated colours round its sides.
                const double v = double(y) / (kSide - 1); // 0 at the top
                // The row's share of the full width: it grows over the top quarter, stays 1 in the
                // middle and shrinks over the bottom quarter. At y = 32, v is about 0.125, edge
                // 0.502 and half 64 pixels.
                const double edge = v < 0.25 ? v / 0.25 : v > 0.75 ? (1.0 - v) / 0.25 : 1.0;
                const double half = centre * edge;
                // On the first and last rows half is 0; the test leaves them transparent and keeps
                // the hue formula from dividing by zero.
                if (std::abs(dx) <= half && half > 0) {
                    // The row's span maps to hues 0 to 359/360, stopping just short of a full turn
                    // so that the right edge does not repeat the hue of the left one.
                    const double hue = (dx / half + 1.0) / 2.0 * 359.0 / 360.0;
                    color = QColor::fromHslF(float(hue), 1.0f, float(1.0 - v));
                }
                break;
            }
            case Picture::Chart: {
                // Hue across, fully saturated at the top, mid grey at the bottom.
                const QColor hue = QColor::fromHsvF(float(x) / kSide, 1.0f, 1.0f);
                const double t = double(y) / (kSide - 1);
                // Each channel is blended linearly towards 128 as t goes from 0 to 1. At x = 0, y
                // = 127 pure red (255, 0, 0) has become (192, 64, 64).
                color = QColor(int(std::lround(hue.red() * (1 - t) + 128 * t)),
                               int(std::lround(hue.green() * (1 - t) + 128 * t)),
                               int(std::lround(hue.blue() * (1 - t) + 128 * t)));
                break;
            }
            }
            // rgb() is fully opaque, so alpha 0 marks exactly the pixels that no shape covered.
            // PictureColorAt depends on that difference.
            if (color.isValid()) image.setPixel(x, y, color.rgb());
        }
    }
    return image;
}

// ---- The dialog -------------------------------------------------------------------------------

ColorPickerDialog::ColorPickerDialog(vlm::Color color, const QString& title,
                                     vlm::FileSession* configuration, AppDialogs& dialogs,
                                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_configuration(configuration), m_dialogs(dialogs), m_current(color) {
    setObjectName("frmDLGColorPicker");
    setWindowTitle(title.isEmpty() ? QString("Color Picker") : title);
    BuildWidgets();
    // The sliders exist only after BuildWidgets and start at 0. Without the flag, setting red
    // first would already replace m_current with a colour made of the new red and zero green and
    // blue.
    m_updating = true;
    SetSliders(vlm::RedOf(color), vlm::GreenOf(color), vlm::BlueOf(color), 0);
    m_currentSwatch->SetColor(color);
    m_updating = false;
    RefreshTexts();
    // The picture list already stands at index 0 and sent no signal for it, so the first picture
    // has to be drawn by hand.
    ShowPicture(0);
}

void ColorPickerDialog::BuildWidgets() {
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName("tbPicker");
    toolbar->setIconSize(QSize(20, 20));
    auto tool = [&](const char* name, const QString& text, void (ColorPickerDialog::*run)()) {
        QAction* action = toolbar->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, run);
    };
    tool("btnNew", "New", &ColorPickerDialog::Reset);
    toolbar->addSeparator();
    tool("btnSave", "Save", &ColorPickerDialog::Save);
    tool("btnSaveAs", "Save As...", &ColorPickerDialog::SaveAs);
    toolbar->addSeparator();
    tool("btnDelete", "Delete", &ColorPickerDialog::DeleteSelected);
    toolbar->addSeparator();
    m_savedColors = new QComboBox(toolbar);
    m_savedColors->setObjectName("cboSavedColors");
    m_savedColors->setMinimumContentsLength(16);
    m_savedColors->setToolTip("Saved colors");
    // activated comes only from a choice by the user, so refilling the list or changing its index
    // in code does not load a colour.
    connect(m_savedColors, &QComboBox::activated, this, [this] { LoadSelected(); });
    toolbar->addWidget(m_savedColors);
    layout->addWidget(toolbar);

    auto* body = new QHBoxLayout;
    layout->addLayout(body);

    // The picture, its chooser and the colour under the pointer.
    auto* left = new QVBoxLayout;
    m_pictures = new QComboBox(this);
    m_pictures->setObjectName("cboPickerPicker");
    m_pictures->addItems({"Circle", "Wheel", "Diamond", "Chart"});
    // Connected after the items are added, so filling the list does not call ShowPicture before
    // m_pictureView exists.
    connect(m_pictures, &QComboBox::currentIndexChanged, this, &ColorPickerDialog::ShowPicture);
    m_pictureView = new QLabel(this);
    m_pictureView->setObjectName("imgHSV");
    m_pictureView->setFixedSize(kSide, kSide);
    // Without tracking, move events would arrive only while a button is held, and the hover sample
    // would not follow the pointer.
    m_pictureView->setMouseTracking(true);
    m_pictureView->setCursor(Qt::CrossCursor);
    m_pictureView->installEventFilter(this);
    m_hover = new QFrame(this);
    m_hover->setObjectName("shpOver");
    m_hover->setFixedSize(kSide, 24);
    m_hover->setFrameShape(QFrame::Box);
    m_hover->setAutoFillBackground(true);
    left->addWidget(m_pictures);
    left->addWidget(m_pictureView, 0, Qt::AlignHCenter);
    left->addWidget(m_hover, 0, Qt::AlignHCenter);
    left->addStretch(1);
    body->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* sliders = new QFormLayout;
    // Each slider with its value beside it.
    auto slider = [&](const char* name, const QString& caption) {
        auto* created = new QSlider(Qt::Horizontal, this);
        created->setObjectName(name);
        created->setRange(0, 255);
        created->setTickPosition(QSlider::NoTicks);
        auto* value = new QLabel("0", this);
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance("0000"));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The number is updated by its own connection, so it stays right even while m_updating
        // makes OnSliderChanged return early.
        connect(created, &QSlider::valueChanged, value,
                [value](int position) { value->setNum(position); });
        connect(created, &QSlider::valueChanged, this, &ColorPickerDialog::OnSliderChanged);
        auto* row = new QWidget(this);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(created, 1);
        rowLayout->addWidget(value);
        sliders->addRow(caption, row);
        return created;
    };
    m_red = slider("tbRED", "Red : ");
    m_green = slider("tbGreen", "Green : ");
    m_blue = slider("tbBlue", "Blue : ");
    m_alpha = slider("tbAlpha", "Alpha : ");
    // The form row holds the wrapper widget, which is the slider's parent once the layout has
    // adopted it; hiding by the slider itself would not find the row. The hidden slider still
    // carries the alpha value between loading and saving.
    sliders->setRowVisible(m_alpha->parentWidget(), false); // kept with saved colours only
    m_alpha->setEnabled(false);
    right->addLayout(sliders);

    auto* swatches = new QGroupBox(this);
    swatches->setObjectName("pnlSwatches");
    auto* swatchLayout = new QVBoxLayout(swatches);
    auto* customCaption = new QLabel(
        "Custom Colors, Left Click to read, Right Click to Set to Current Color", swatches);
    customCaption->setWordWrap(true);
    swatchLayout->addWidget(customCaption);
    auto* customRow = new QHBoxLayout;
    customRow->setSpacing(3);
    auto* commonRow = new QHBoxLayout;
    commonRow->setSpacing(3);
    for (std::size_t i = 0; i < vlm::kSwatchCount; ++i) {
        // The custom row starts out with the common colours; showEvent replaces them when there is
        // a configuration.
        auto* custom = new Swatch(vlm::CommonSwatches()[i], swatches);
        // Padded to two digits and counted from 1: i = 0 gives shpCust01, i = 9 gives shpCust10.
        // The common row below counts differently, with shpCommon first and then shpCommon1.
        custom->setObjectName(QString("shpCust%1").arg(i + 1, 2, 10, QChar('0')));
        // m_current is read at the time of the click, so a right click stores whatever colour is
        // current then. The change stays in the swatch until done() writes the whole row.
        connect(custom, &Swatch::Released, this, [this, custom](Qt::MouseButton button) {
            if (button == Qt::LeftButton)
                SetCurrentColor(custom->Color());
            else if (button == Qt::RightButton)
                custom->SetColor(m_current);
        });
        m_custom[i] = custom;
        customRow->addWidget(custom);
        auto* common = new Swatch(vlm::CommonSwatches()[i], swatches);
        common->setObjectName(i == 0 ? QString("shpCommon") : QString("shpCommon%1").arg(i));
        connect(common, &Swatch::Released, this,
                [this, common](Qt::MouseButton) { SetCurrentColor(common->Color()); });
        commonRow->addWidget(common);
    }
    customRow->addStretch(1);
    commonRow->addStretch(1);
    swatchLayout->addLayout(customRow);
    swatchLayout->addLayout(commonRow);
    auto* commonCaption =
        new QLabel("Common Colors, Left Click to Set Current to Selection", swatches);
    commonCaption->setWordWrap(true);
    swatchLayout->addWidget(commonCaption);
    right->addWidget(swatches);

    auto* values = new QFormLayout;
    m_currentSwatch = new Swatch(m_current, this);
    m_currentSwatch->setObjectName("shpColor");
    // This swatch only displays: its Released signal is not connected, so the pointing hand set by
    // the Swatch constructor is taken back.
    m_currentSwatch->setCursor(Qt::ArrowCursor);
    m_currentSwatch->setFixedSize(60, 23);
    m_colorText = new QLineEdit(this);
    m_colorText->setObjectName("txtColor");
    m_colorText->setReadOnly(true);
    m_htmlText = new QLineEdit(this);
    m_htmlText->setObjectName("txtHTML");
    m_htmlText->setReadOnly(true);
    values->addRow("Current Color : ", m_currentSwatch);
    values->addRow("Color : ", m_colorText);
    values->addRow("HTML : ", m_htmlText);
    right->addLayout(values);
    right->addStretch(1);
    body->addLayout(right, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept and reject both go through the virtual done(), which is where the custom swatches are
    // written.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void ColorPickerDialog::SetSliders(int red, int green, int blue, int alpha) {
    m_red->setValue(red);
    m_green->setValue(green);
    m_blue->setValue(blue);
    m_alpha->setValue(alpha);
}

// Takes over any colour value and keeps it as given. The hidden alpha slider is left where it is,
// since a picked colour says nothing about it.
void ColorPickerDialog::SetCurrentColor(vlm::Color color) {
    m_updating = true;
    // These values are not plain red, green and blue, so the sliders show the resolved screen
    // colour instead; clNone and clDefault resolve to an invalid QColor and put them at 0.
    if (vlm::IsSystemColor(color) || color == vlm::clNone || color == vlm::clDefault) {
        const QColor shown = ScreenColor(color);
        SetSliders(shown.red(), shown.green(), shown.blue(), m_alpha->value());
    } else {
        SetSliders(vlm::RedOf(color), vlm::GreenOf(color), vlm::BlueOf(color), m_alpha->value());
    }
    // The original value is stored, not the one on the sliders, so a system colour remains one
    // until the user moves a slider.
    m_current = color;
    m_currentSwatch->SetColor(color);
    m_updating = false;
    RefreshTexts();
}

void ColorPickerDialog::OnSliderChanged() {
    // SetSliders changes up to four sliders in turn, and each change lands here; the caller that
    // set the flag updates m_current and the texts itself.
    if (m_updating) return;
    // A moved slider always yields a plain RGB value, built from all three sliders. Alpha is not
    // part of it, though moving that slider would also end up here.
    m_current = vlm::RGBColor(m_red->value(), m_green->value(), m_blue->value());
    m_currentSwatch->SetColor(m_current);
    RefreshTexts();
}

void ColorPickerDialog::RefreshTexts() {
    m_colorText->setText(Q(vlm::ColorToString(m_current)));
    m_htmlText->setText(Q(vlm::ColorToHtml(m_current)));
}

void ColorPickerDialog::ShowPicture(int index) {
    if (index < 0 || index > 3) return;
    // Setting the index emits currentIndexChanged, which calls this method again; by then the
    // index matches, so the nesting stops after one level.
    if (m_pictures->currentIndex() != index) m_pictures->setCurrentIndex(index); // comes back here
    m_picture = MakePicture(static_cast<Picture>(index));
    m_pictureView->setPixmap(QPixmap::fromImage(m_picture));
}

vlm::Color ColorPickerDialog::PictureColorAt(QPoint at) const {
    // The bounds are checked first because QImage::pixel needs a point inside the image.
    if (!m_picture.valid(at)) return vlm::clBlack;
    const QRgb pixel = m_picture.pixel(at);
    return qAlpha(pixel) == 0 ? vlm::clBlack : FromRgb(pixel);
}

void ColorPickerDialog::PickFromPicture(QPoint at) {
    SetCurrentColor(PictureColorAt(at));
}

bool ColorPickerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pictureView) {
        if (event->type() == QEvent::MouseButtonPress) {
            // The label and the picture are both kSide pixels square, so a position in the label
            // serves directly as a picture coordinate. Returning true keeps the event from the
            // label.
            PickFromPicture(static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            QPalette colors = m_hover->palette();
            // The frame fills its own background from the Window role, so changing that one
            // palette entry recolours it.
            colors.setColor(QPalette::Window,
                            ScreenColor(PictureColorAt(
                                static_cast<QMouseEvent*>(event)->position().toPoint())));
            m_hover->setPalette(colors);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ColorPickerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown more than once; reading the palette again would throw away custom
    // swatches changed since the first show.
    if (m_paletteLoaded) return;
    m_paletteLoaded = true;
    if (!m_configuration) return;
    const vlm::Palette palette = vlm::ReadPalette(m_configuration->Store());
    FillSavedNames(palette.names);
    for (std::size_t i = 0; i < vlm::kSwatchCount; ++i)
        m_custom[i]->SetColor(palette.custom[i]);
}

void ColorPickerDialog::done(int result) {
    // The custom swatches are kept whether the colour was taken or not.
    if (m_paletteLoaded && m_configuration) {
        vlm::Swatches custom{};
        for (std::size_t i = 0; i < vlm::kSwatchCount; ++i)
            custom[i] = m_custom[i]->Color();
        m_configuration->ChangeIfDifferent(
            [&](vlm::IniFile& config) { vlm::WriteCustomSwatches(config, custom); });
    }
    // The base call comes last because it hides the dialog and ends exec().
    QDialog::done(result);
}

void ColorPickerDialog::FillSavedNames(const std::vector<std::string>& names,
                                       const QString& select) {
    m_savedColors->clear();
    for (const auto& name : names)
        m_savedColors->addItem(Q(name));
    // Adding to an empty combo box selects its first item, so the index is always set explicitly.
    // MatchFixedString ignores case, so "sky" finds "Sky"; a name that is not found gives -1,
    // which is no selection.
    m_savedColors->setCurrentIndex(
        select.isEmpty() ? -1 : m_savedColors->findText(select, Qt::MatchFixedString));
}

// Goes back to white with alpha 0 and no saved name selected, so the next Save asks for a name.
// The custom swatches and the saved colours are left alone.
void ColorPickerDialog::Reset() {
    m_updating = true;
    SetSliders(255, 255, 255, 0);
    m_current = vlm::clWhite;
    m_currentSwatch->SetColor(m_current);
    m_savedColors->setCurrentIndex(-1);
    m_updating = false;
    RefreshTexts();
}

void ColorPickerDialog::SaveNamed(const std::string& name) {
    if (!m_configuration || name.empty()) return;
    const vlm::NamedColor color{m_current, m_red->value(), m_green->value(), m_blue->value(),
                                m_alpha->value()};
    // Filled inside the callback and read right after Change returns; it holds either the new list
    // of names or the error.
    vlm::Result<std::vector<std::string>> names;
    m_configuration->Change(
        [&](vlm::IniFile& config) { names = vlm::SaveNamedColor(config, name, color); });
    if (!names) {
        m_dialogs.ShowWarning("VLMReader",
                              "The colour could not be saved:\n\r" + names.error().message);
        // On failure the list keeps its old names and selection.
        return;
    }
    FillSavedNames(*names, Q(name));
}

void ColorPickerDialog::Save() {
    // A selected name is saved again under the same name with the current colour; without a
    // selection there is no name to use, so the user is asked.
    if (m_savedColors->currentIndex() >= 0)
        SaveNamed(m_savedColors->currentText().toStdString());
    else
        SaveAs();
}

void ColorPickerDialog::SaveAs() {
    bool ok = false;
    const QString name =
        m_dialogs.InputText(this, windowTitle(), "Enter name for color:", QString(), ok);
    if (ok && !name.isEmpty()) SaveNamed(name.toStdString());
}

void ColorPickerDialog::DeleteSelected() {
    if (m_savedColors->currentIndex() < 0) return;
    const std::string name = m_savedColors->currentText().toStdString();
    if (!m_configuration) {
        // Without a configuration there is no store to change, so only the list entry goes.
        m_savedColors->removeItem(m_savedColors->currentIndex());
        return;
    }
    std::vector<std::string> names;
    m_configuration->Change(
        [&](vlm::IniFile& config) { names = vlm::DeleteNamedColor(config, name); });
    // No name is passed to select, so a second Delete does nothing until another colour is chosen.
    // The current colour stays.
    FillSavedNames(names);
}

void ColorPickerDialog::LoadSelected() {
    if (m_savedColors->currentIndex() < 0 || !m_configuration) return;
    const vlm::NamedColor color =
        vlm::ReadNamedColor(m_configuration->Store(), m_savedColors->currentText().toStdString());
    // The stored colour value is taken directly instead of being rebuilt from the sliders, whose
    // stored positions, alpha included, are restored separately under the flag.
    m_current = color.color;
    m_currentSwatch->SetColor(m_current);
    m_updating = true;
    SetSliders(color.red, color.green, color.blue, color.alpha);
    m_updating = false;
    RefreshTexts();
}

vlm::Color PickColor(vlm::Color color, const QString& title, vlm::FileSession* configuration,
                     AppDialogs& dialogs, QWidget* parent) {
    ColorPickerDialog picker(color, title, configuration, dialogs, parent);
    // On Cancel the caller gets its own colour back, so it cannot tell cancelling from choosing
    // the same colour again.
    return picker.exec() == QDialog::Accepted ? picker.CurrentColor() : color;
}

} // namespace vlmapp
