#pragma once

#include <QString>

class QWidget;

namespace reports {

// The grammatical gender of what an export wrote, which the notice's
// participle agrees with ("Relatório gravado", "Planilha gravada").
enum class Genero { Masculino, Feminino };

// Tells how an export ended: where the file went, or which file could not
// be written and why. `oQue` names what was written ("Relatório"), `genero`
// is its gender.
void avisaExportacao(QWidget *tela, const QString &oQue, Genero genero, const QString &caminho, bool gravado,
                     const QString &erro);

} // namespace reports
