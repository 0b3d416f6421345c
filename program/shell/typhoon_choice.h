#pragma once
// The typhoon choice's rules as plain functions: reading the typhoon list, the number an item
// names, what a pick writes as the typhoon number and which item the start-up preselects.

#include "common/typhoon_number.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace Ombrix {

// The typhoon list file's name in the program folder (presence is tested by this exact name).
inline const QString kTyphoonListFile = QStringLiteral("Ombrixlist.lst");

using common::TyphoonNumberValue;

// The number an item names: "台風 12 号 発生", "台風 3 号", "台風16号", and the candidates of the
// fallback list "台風　第 5号" and "台風　第12号". nullopt for any other line.
std::optional<int> TyphoonNumberOfItem(const QString& item);

// What a pick writes as the typhoon number: the number the item names; for a line of another
// form, the line without "台風 ", " 号", " 消滅" and " 発生".
QString CleanTyphoonChoice(const QString& item);

// The item whose number equals `number` (the last such item); -1 when none does.
int IndexOfTyphoon(const QStringList& items, long long number);

// The lines of a typhoon list file in the system code page, one item each (CR LF, CR or LF
// endings; the break after the last line makes no item). nullopt when it cannot be read.
std::optional<QStringList> ReadTyphoonListLines(const QString& path);

} // namespace Ombrix
