#pragma once

// Declares the program's working screens in the session's registry: each
// one's instance, caption, menu entry and opening keys, and how it is
// created and opened. Run again, it declares the same screens once more.
void registraTelasDoPrograma();
