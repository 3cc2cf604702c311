#include "checkout/CaptureRestaurantBills.h"

#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

#include <QObject>

namespace {

const char *const kHolderName = "RestaurantCapture";

// Keeps the installed capture as a child of the context's window registry,
// so each application context (each test) has its own.
class CaptureHolder : public QObject {
public:
    explicit CaptureHolder(QObject *parent) : QObject(parent) { setObjectName(QLatin1String(kHolderName)); }
    RestaurantCapture capture;
};

CaptureHolder *holder(bool create)
{
    QObject *registry = &app().windows();
    for (QObject *child : registry->children())
        if (auto *h = dynamic_cast<CaptureHolder *>(child))
            return h;
    return create ? new CaptureHolder(registry) : nullptr;
}

} // namespace

void InstallRestaurantCapture(RestaurantCapture capture)
{
    if (!capture) {
        delete holder(false);
        return;
    }
    holder(true)->capture = std::move(capture);
}

bool HasRestaurantCapture()
{
    CaptureHolder *h = holder(false);
    return h && h->capture;
}

bool CaptureRestaurantBills(const QString &connection, const QString &room)
{
    CaptureHolder *h = holder(false);
    if (!h || !h->capture) {
        app().dialogs->msgBox(QStringLiteral("Restaurant bill capture is not installed."), Msg::OkOnly);
        return false;
    }
    // A copy: the capture may install another one while it runs.
    const RestaurantCapture capture = h->capture;
    return capture(connection, room);
}
