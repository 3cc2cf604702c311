#include "shell/AppContext.h"

#include "db/Connection.h"
#include "desktop/Calculator.h"
#include "settings/IniFile.h"
#include "shell/WindowRegistry.h"

#include <QDir>

AppContext *AppContext::s_current = nullptr;

AppContext::AppContext()
    : m_windows(std::make_unique<WindowRegistry>()), m_calculator(std::make_unique<Calculator>())
{
}

AppContext::~AppContext()
{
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

void AppContext::readOptions() { options = HotelOptions::Read(IniFile(iniPath())); }

QString AppContext::iniPath() const { return programFile(QStringLiteral("Velmar.ini")); }

QString AppContext::programFile(const QString &name) const
{
    return QDir(programDir).filePath(name);
}
