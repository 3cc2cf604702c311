/*
 * Builds the context with the desktop's own services and keeps the installed context in one static
 * pointer.
 */
#include "shell/AppContext.h"

#include "db/Connection.h"
#include "desktop/Calculator.h"
#include "desktop/Launcher.h"
#include "dialogs/QtDialogs.h"
#include "report/QtPrinters.h"
#include "scan/Scanner.h"
#include "settings/IniFile.h"
#include "shell/WindowRegistry.h"
#include "skin/Skin.h"

#include <QDir>

AppContext *AppContext::s_current = nullptr;

AppContext::AppContext()
    : dialogs(std::make_unique<QtDialogs>()), launcher(std::make_unique<Launcher>()),
      printers(std::make_unique<QtPrinters>()), scanner(std::make_unique<Scanner>()), skin(std::make_unique<Skin>()),
      m_windows(std::make_unique<WindowRegistry>()), m_calculator(std::make_unique<Calculator>())
{
}

AppContext::~AppContext()
{
    // A context destroyed while installed clears the pointer, so current() asserts instead of
    // handing out a destroyed object; destroying one that is not installed leaves the installed
    // one in place.
    if (s_current == this)
        s_current = nullptr;
}

AppContext &AppContext::current()
{
    Q_ASSERT_X(s_current, "AppContext", "no application context installed");
    return *s_current;
}

void AppContext::setCurrent(AppContext *context) { s_current = context; }
bool AppContext::hasCurrent() { return s_current != nullptr; }

// Rereads the whole section from the settings file in the program folder and replaces every option
// at once.
void AppContext::readOptions() { options = HotelOptions::Read(IniFile(iniPath())); }

QString AppContext::iniPath() const { return programFile(QStringLiteral("Velmar.ini")); }

QString AppContext::programFile(const QString &name) const
{
    // Relative to programDir; when programDir is empty, QDir takes the current directory.
    return QDir(programDir).filePath(name);
}
