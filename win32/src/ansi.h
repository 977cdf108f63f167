// Text crossing the layer: the ANSI code page (Windows-1252) and the access keys of labels.
#pragma once

#include <QChar>
#include <QString>

#include <string>

namespace w32 {

QString fromAnsi(const char *text, qsizetype length = -1);
std::string toAnsi(const QString &text);

// The access key of a label or menu text: the character after a single '&' ("&&" is a literal
// ampersand), in upper case; null when there is none.
QChar mnemonicOf(const QString &text);

}  // namespace w32
