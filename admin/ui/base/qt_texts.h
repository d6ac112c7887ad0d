#pragma once
// Qt's own texts (the buttons of the question boxes, the text fields' context menu, the file
// dialogs) in German: Qt's translation "qtbase_de" from Qt's translations directory, installed
// into the application once at start.

class QCoreApplication;

// Loads and installs the translation; false (Qt's English texts stay) when it is not installed.
// A second call installs nothing more.
bool load_qt_german_texts(QCoreApplication& app);
