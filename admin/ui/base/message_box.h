#pragma once

#include <QString>

#include <functional>

class QWidget;

// The program's message boxes and Yes/No questions. A test installs hooks that receive each box
// or question instead of showing it (and answer the question).
// Question: a confirmation asked with the question icon.
enum class TBoxKind { Information, Warning, Error, Question };

// The caption a box of that kind carries when the caller names none: "Information", "Warnung",
// "Fehler", "Bestätigung".
QString box_caption(TBoxKind kind);

// A modal box with one button "OK".
void show_message_box(QWidget* parent, TBoxKind kind, const QString& title, const QString& text);
void show_message_box(QWidget* parent, TBoxKind kind, const QString& text);

// A modal question with the buttons Yes and No (No is the default); true only for Yes.
bool ask_question(QWidget* parent, TBoxKind kind, const QString& title, const QString& text);
bool ask_question(QWidget* parent, TBoxKind kind, const QString& text);

using TMessageBoxHook = std::function<void(TBoxKind kind, const QString& title, const QString& text)>;
// Sets the hook (an empty one shows the boxes again).
void set_message_box_hook(TMessageBoxHook hook);

using TQuestionHook = std::function<bool(TBoxKind kind, const QString& title, const QString& text)>;
// Sets the question hook; its result is the answer (an empty one shows the questions again).
void set_question_hook(TQuestionHook hook);
