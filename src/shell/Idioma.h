#pragma once

#include <QLocale>
#include <QStringList>

// The program speaks Brazilian Portuguese: its own texts, and Qt's dialogs
// (file dialogs, the calendar, the standard buttons) through Qt's own
// translations. Numbers follow the workstation's language, and the
// Brazilian way where the workstation names none (the "C" locale of a
// service or a bare console).
namespace idioma {

// The locale numbers and dates are shown in, from the workstation's.
QLocale localDoPrograma(const QLocale &daEstacao);

// The folders searched for Qt's translations, in order: Qt's own folder,
// then "translations" beside the program (a Windows installation).
QStringList pastasDasTraducoes();

// Sets the program's locale and installs Qt's Portuguese translations into
// the running application; false when no folder held them (the dialogs
// then speak English).
bool aplica();

} // namespace idioma
