#pragma once
// Windows-1252, the 8-bit code page of the radios' and pagers' text ("ANSI code page"). Bytes
// 0x00-0x7F and 0xA0-0xFF are Latin-1; 0x80-0x9F carry the typographic marks and letters of the
// code page (euro sign, quotes, dashes, Š, Ž, Œ, Ÿ, ...). The five bytes the code page leaves
// open (0x81, 0x8D, 0x8F, 0x90, 0x9D) read as the C1 control of the same value, as the system
// conversion does, so that every byte string reads and writes back unchanged.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

QString windows1252_decode(QByteArrayView bytes);
// Characters the code page cannot hold are written as '?'.
QByteArray windows1252_encode(QStringView text);
