#pragma once

#include <QString>

namespace workstation {
class Settings;
}

namespace diagnostico {

class Relatorio;

// Where the connection leads, as sys.txt and banco.txt say.
struct Destino
{
    QString servidor; // empty: no sys.txt (or an empty one)
    QString banco; // empty: no banco.txt, the connection's own default
};

// The settings files found (the system's, the user's and whether it was
// used or ignored, and why), every value that the program cannot use with
// the file it came from, and sys.txt and banco.txt.
Destino verificaConfiguracoes(Relatorio &relatorio, const workstation::Settings &settings);

} // namespace diagnostico
