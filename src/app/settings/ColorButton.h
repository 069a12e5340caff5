#pragma once
// A button that shows a colour (its face in the colour, its text the colour's name); the
// owner lets the user pick another on a click and sets it.

#include <QPushButton>
#include <QString>

#include "core/text/Color.h"

namespace vlmapp {

class ColorButton : public QPushButton {
    Q_OBJECT
public:
    // `pickerTitle` is the title of the picker the owner opens for this button.
    ColorButton(const QString& pickerTitle, QWidget* parent);
    vlm::Color Color() const { return m_color; }
    void SetColor(vlm::Color color);
    const QString& PickerTitle() const { return m_title; }

private:
    vlm::Color m_color = vlm::clBlack;
    QString m_title;
};

} // namespace vlmapp
