/*
 * Provides what the settings pages share: a column that starts with a heading, and helpers that
 * make named controls and form layouts. A page's constructor calls the helpers and appends the
 * results to the column, so its controls follow the heading in the order they are added.
 */
#include "app/settings/SettingsPage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vlmapp {

namespace {
// The label needs autoFillBackground, or the white of its palette would not be painted. The font
// is scaled from the inherited one: 10 points become 14.
QLabel* Heading(const QString& text, QWidget* parent) {
    auto* heading = new QLabel(text, parent);
    heading->setAlignment(Qt::AlignCenter);
    heading->setAutoFillBackground(true);
    QPalette colors = heading->palette();
    colors.setColor(QPalette::Window, Qt::white);
    colors.setColor(QPalette::WindowText, QColor(0, 0, 128));
    heading->setPalette(colors);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    heading->setFont(font);
    heading->setMargin(6);
    return heading;
}
} // namespace

SettingsPage::SettingsPage(const char* name, const QString& heading, QWidget* parent)
    : QWidget(parent) {
    setObjectName(name);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(Heading(heading, this));
}

QCheckBox* SettingsPage::CheckBox(const char* name, const QString& caption, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

// The range is set before callers set a value, because a QSpinBox starts with 0 to 99 and would
// cut 500 down to 99.
QSpinBox* SettingsPage::SpinBox(const char* name, int low, int high, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(low, high);
    return box;
}

// The layout has no parent yet; the caller must add it to another layout or set it on a widget,
// which then owns it.
QFormLayout* SettingsPage::FormRows() {
    auto* rows = new QFormLayout;
    rows->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return rows;
}

} // namespace vlmapp
