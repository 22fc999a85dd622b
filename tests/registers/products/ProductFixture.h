#pragma once

#include "support/TestDatabase.h"
#include "support/TestWorkstation.h"

#include "platform/db/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "registers/products/UCadProd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTest>

#include <memory>

// The products, sections and composition the product screens are tested on:
//
//   10 ANEL PARAFUSO     AN-10    product        composed of 30 (1.5) and 40 (0.25)
//   20 BRINCO            PAR-20   product        (PAR in the reference only)
//   30 CORRENTE          CR-30    service (revenda N)
//   40 COLAR D'OURO      CO-40    product        (a quote)
//   50 FIO C:\PRATA      FI\50    product        (backslashes)
//   57 PULSEIRA ANTIGA   PU-57    excluded       (the largest code)
struct ProductFixture
{
    ProductFixture()
        : db(QStringLiteral("produtos"))
    {
        station.writeSettings();
        db.exec(QStringLiteral("insert into cadsecao (codsecao, secao) values (1, 'GERAL'), (2, 'ANEIS')"));
        db.exec(QStringLiteral(
            "insert into cadprod (codprod, descricao, Referencia, und, codsecao, estoqueminimo, revenda, "
            "materiaprima, Excluido) values "
            "(10, 'ANEL PARAFUSO', 'AN-10', 'UN', 2, 5, 'S', 'N', 'N'), "
            "(20, 'BRINCO', 'PAR-20', 'PR', 2, 0, 'S', 'N', 'N'), "
            "(30, 'CORRENTE', 'CR-30', 'UN', 1, 0, 'N', 'N', 'N'), "
            "(40, 'COLAR D''OURO', 'CO-40', 'UN', 1, 0, 'S', 'S', 'N'), "
            "(50, 'FIO C:\\\\PRATA', 'FI\\\\50', 'M', 1, 0, 'S', 'S', 'N'), "
            "(57, 'PULSEIRA ANTIGA', 'PU-57', 'UN', 2, 0, 'S', 'N', 'S')"));
        db.exec(QStringLiteral("insert into cadcomposicao (codcompo, codprodvenda, codproduso, qtde) values "
                               "(1, 10, 30, 1.5), (2, 10, 40, 0.25)"));
        db.exec(QStringLiteral("insert into cadparametos (codparametro, fotos) values (1, NULL)"));
        TestDatabase::configure(connection, db.name());
        connection.open();
    }

    ~ProductFixture() { delete frmCadProd.data(); }

    // The register as the main window opens it, shown (not modally).
    TfrmCadProd *openRegister()
    {
        auto *tela = criaTela<TfrmCadProd>(nullptr, &connection);
        frmCadProd = tela;
        tela->show();
        QApplication::setActiveWindow(tela);
        if (!QTest::qWaitForWindowActive(tela))
            qWarning("the product register did not become active");
        return tela;
    }

    TestDatabase db;
    TestWorkstation station;
    db::Connection connection;
    dialogs::TestSeam seam;
};

// Types text as a keyboard would, one character (code point) per key, so that
// accents and emoji arrive as typed.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const uint code : text.toUcs4()) {
        const auto point = static_cast<char32_t>(code);
        const QString character = QString::fromUcs4(&point, 1);
        const int key = code < 128 ? QChar(static_cast<char16_t>(code)).toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &release);
    }
}
