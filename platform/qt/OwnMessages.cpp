#include "platform/qt/OwnMessages.h"

#include <cstdio>
#include <cstring>

namespace kd {

namespace {

constexpr const char* kOwnCategory = "kordyne";

void ownMessagesOnly(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool own = context.category && std::strcmp(context.category, kOwnCategory) == 0;
    // A fatal error ends the program: the reason is worth the line.
    if (own || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace

Q_LOGGING_CATEGORY(ownMessages, kOwnCategory)

void keepOnlyOwnMessages() {
    qInstallMessageHandler(ownMessagesOnly);
}

} // namespace kd
