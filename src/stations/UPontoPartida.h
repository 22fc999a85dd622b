#pragma once

#include <QDialog>
#include <QPointer>

class QTimer;

// The starting-point station, where the operator scans an item and confirms
// its weight. Only the parts that other windows rely on are here so far (its
// idle timer, its program-wide instance); the screen itself is built on top
// of this skeleton.
class TfrmPontoPartida : public QDialog
{
    Q_OBJECT

public:
    static constexpr int TempoOcioso = 60000; // ms without input before the login

    explicit TfrmPontoPartida(QWidget *parent = nullptr);
    ~TfrmPontoPartida() override;

    // The idle timer: the login window switches it off while it is open.
    QTimer *Timer1;
};

// The station while it is open; empty at all other times.
extern QPointer<TfrmPontoPartida> frmPontoPartida;
