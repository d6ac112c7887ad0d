#pragma once
// Records the program's message boxes and Yes/No questions through the hooks of the box helpers
// while it lives; each question is answered with `answer`.

#include "admin/ui/base/message_box.h"

#include <QList>
#include <QStringList>

struct TRecordedBoxes {
    TRecordedBoxes() {
        set_message_box_hook([this](TBoxKind kind, const QString&, const QString& text) {
            box_kinds << kind;
            boxes << text;
        });
        set_question_hook([this](TBoxKind kind, const QString&, const QString& text) {
            question_kinds << kind;
            questions << text;
            return answer;
        });
    }
    ~TRecordedBoxes() {
        set_message_box_hook({});
        set_question_hook({});
    }
    TRecordedBoxes(const TRecordedBoxes&) = delete;
    TRecordedBoxes& operator=(const TRecordedBoxes&) = delete;

    QStringList boxes;
    QList<TBoxKind> box_kinds;
    QStringList questions;
    QList<TBoxKind> question_kinds;
    bool answer = true;
};
