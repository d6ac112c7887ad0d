#pragma once
// One line of a TETRA radio read as text: Windows-1252, as received with its line end, one
// leading LF dropped. The command is the part before the first ":", the parameters the part after
// it up to and including the line end; a line without ":" has an empty command and the whole line
// as its parameters.

#include <QByteArrayView>
#include <QString>

struct TTetraLine {
    QString text;       // the whole line as received
    QString command;    // "+CTSDSR", "+CMT", ... or empty
    QString parameters; // after the ":", with the line end
};

TTetraLine tetra_split_line(QByteArrayView line);
