/*
 * Paints a button in its colour and writes the colour's hex name on it, or "None" when the value
 * has no screen colour.
 */
#include "app/settings/ColorButton.h"

#include "app/settings/ColorPickerDialog.h"

namespace vlmapp {

ColorButton::ColorButton(const QString& pickerTitle, QWidget* parent)
    : QPushButton(parent), m_title(pickerTitle) {
    setMinimumHeight(24);
    setCursor(Qt::PointingHandCursor);
}

void ColorButton::SetColor(vlm::Color color) {
    m_color = color;
    const QColor shown = ScreenColor(color);
    const QString name = shown.isValid() ? shown.name() : QString("transparent");
    // White text goes on dark faces: (0, 0, 128) has lightness 64, below 128. An invalid colour
    // gets black text.
    const QString text = shown.isValid() && shown.lightness() < 128 ? "white" : "black";
    setStyleSheet(
        QString("QPushButton { background-color: %1; color: %2; border: 1px solid palette(mid); "
                "border-radius: 3px; padding: 3px; }")
            .arg(name, text));
    setText(shown.isValid() ? shown.name().toUpper() : QString("None"));
    setToolTip(QString::fromStdString(vlm::ColorToString(color)));
}

} // namespace vlmapp
