// The message filter: Qt's handler stays in place for everything but the platform's complaints.
#include "qt_messages.h"

#include <QString>
#include <QtGlobal>

namespace automation {
namespace {

QtMessageHandler qtHandler = nullptr;

void filterQtMessages(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (message.startsWith(QLatin1String("This plugin does not support")) ||
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (qtHandler) qtHandler(type, context, message);
}

}  // namespace

void quietPlatformWarnings() { qtHandler = qInstallMessageHandler(filterQtMessages); }

}  // namespace automation
