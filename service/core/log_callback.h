#pragma once
// How the pipeline host's parts hand their log lines to whoever writes the log.

#include <QString>
#include <functional>

using TLogCallback = std::function<void(const QString&)>;
