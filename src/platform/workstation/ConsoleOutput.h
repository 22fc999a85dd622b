#pragma once

// The program's standard output as a console program writes it: UTF-8, the
// way every report line is written. A Windows console shows its own code
// page (850 on a Brazilian Windows), where UTF-8's accents would come out
// garbled: while this object lives, a console output takes UTF-8, and its
// code page is given back afterwards. Output to a file or a pipe, and every
// other system, is left as it is (UTF-8).
namespace workstation {

class ConsoleOutput
{
public:
    ConsoleOutput();
    ~ConsoleOutput();
    ConsoleOutput(const ConsoleOutput &) = delete;
    ConsoleOutput &operator=(const ConsoleOutput &) = delete;

    // Whether there is an output to write to at all: with it closed, the
    // next file or socket opened would take its place and receive the text.
    static bool isOpen();

private:
    unsigned m_previousCodePage = 0;
};

} // namespace workstation
