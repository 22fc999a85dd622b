/*
 * Starts the work on a new thread and spins a local event loop until that thread queues a quit. It
 * then joins the thread and rethrows any exception the work threw.
 */
#include "screens/base/EmSegundoPlano.h"

#include <QEventLoop>
#include <QMetaObject>

#include <exception>
#include <thread>

void executaEmSegundoPlano(const std::function<void()> &trabalho)
{
    QEventLoop espera;
    std::exception_ptr erro;
    std::thread executor([&] {
        try {
            trabalho();
        } catch (...) {
            erro = std::current_exception();
        }
        QMetaObject::invokeMethod(&espera, &QEventLoop::quit, Qt::QueuedConnection);
    });
    espera.exec();
    executor.join();
    if (erro)
        std::rethrow_exception(erro);
}
