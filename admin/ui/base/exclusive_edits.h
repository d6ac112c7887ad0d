#pragma once

class QLineEdit;

// Two edit fields of which only one may hold a text (a search text or a regular expression): text
// entered into one, by the user or by the program, empties the other.
void clear_each_other(QLineEdit& first, QLineEdit& second);
