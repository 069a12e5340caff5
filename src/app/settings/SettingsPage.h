#pragma once
// A page of the settings dialog: a heading across the top, then the page's own controls.
// Each page shows its part of the values (Fill) and writes its part back (Apply); fields
// it does not show pass through untouched. The dialog assembles the pages and checks the
// values on OK.
//
// Threads: the window's thread. Ownership: a page is a child widget of the dialog.

#include <QString>
#include <QWidget>

#include "app/settings/SettingsValues.h"

class QCheckBox;
class QFormLayout;
class QSpinBox;
class QVBoxLayout;

namespace vlmapp {

// The settings dialog's title, also the title of the warnings it gives.
inline constexpr const char* kSettingsTitle = "VLM Reader Settings";

class SettingsPage : public QWidget {
    Q_OBJECT
public:
    // `name` is the page's object name.
    SettingsPage(const char* name, const QString& heading, QWidget* parent);

    virtual void Fill(const SettingsValues& values) = 0;
    virtual void Apply(SettingsValues& values) const = 0;

protected:
    // The page's column: the heading is in it already.
    QVBoxLayout* Column() const { return m_column; }
    static QCheckBox* CheckBox(const char* name, const QString& caption, QWidget* parent);
    static QSpinBox* SpinBox(const char* name, int low, int high, QWidget* parent);
    // Rows of a label on the right and its control filling the rest.
    static QFormLayout* FormRows();

private:
    QVBoxLayout* m_column = nullptr;
};

} // namespace vlmapp
