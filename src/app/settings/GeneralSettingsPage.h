#pragma once
// The settings dialog's General page: the automatic library add, which panels show, and
// whether an add asks to copy the files into the library folder.

#include "app/settings/SettingsPage.h"

namespace vlmapp {

class GeneralSettingsPage : public SettingsPage {
    Q_OBJECT
public:
    explicit GeneralSettingsPage(QWidget* parent);

    void Fill(const SettingsValues& values) override;
    void Apply(SettingsValues& values) const override;

private:
    QCheckBox* m_autoAdd = nullptr;
    QCheckBox* m_showContents = nullptr;
    QCheckBox* m_showLibrary = nullptr;
    QCheckBox* m_showToolbar = nullptr;
    QCheckBox* m_askToMove = nullptr;
};

} // namespace vlmapp
