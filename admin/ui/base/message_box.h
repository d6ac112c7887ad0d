#pragma once

#include <QString>

#include <functional>

class QWidget;

// The program's message boxes. A test installs a hook that receives each box instead of showing it.
enum class TBoxKind { Information, Warning, Error };

void show_message_box(QWidget* parent, TBoxKind kind, const QString& title, const QString& text);

using TMessageBoxHook = std::function<void(TBoxKind kind, const QString& title, const QString& text)>;
// Sets the hook (an empty one shows the boxes again).
void set_message_box_hook(TMessageBoxHook hook);
