#pragma once
#include <QLoggingCategory>

namespace kd {

// The category of the program's own warnings that go through Qt's logging (a
// handler that failed, a placement that could not be stored).
Q_DECLARE_LOGGING_CATEGORY(ownMessages)

// From now on only the program's own messages reach standard error: Qt's (a platform
// plugin's remarks, the standard paths' defaults) are dropped. For unattended runs,
// whose standard error cron mails to the user after every run.
void keepOnlyOwnMessages();

} // namespace kd
