#pragma once

#include <QObject>
#include <QString>

namespace db {
class DataSet;
class Query;
} // namespace db

// What the composition screen asks of the product register that opened it
// (its owner): the current product, the statement of its composition list,
// and the components written for a product not yet saved. The register
// implements it, so the composition screen needs no header of the screen
// that opens it.
class CadastroDeProdutos
{
public:
    // The register of the program's instance frmCadProd, found from a window
    // it owns (directly or further up); nullptr when that window belongs to
    // no register or to another one.
    static CadastroDeProdutos *daJanela(QObject *janela);

    // Whether this is the register the program holds in frmCadProd.
    virtual bool ehOCadastroAberto() const = 0;
    // The products, on the current product (tblPreco).
    virtual db::DataSet *produtos() const = 0;
    // The components of the current product (qryComposicao).
    virtual db::Query *composicao() const = 0;
    // A component written at once for the current product (TfrmCadProd::componenteLancado).
    virtual void componenteLancado(const QString &codcompo) = 0;

protected:
    ~CadastroDeProdutos() = default;
};

inline CadastroDeProdutos *CadastroDeProdutos::daJanela(QObject *janela)
{
    for (QObject *dono = janela; dono; dono = dono->parent()) {
        if (auto *cadastro = dynamic_cast<CadastroDeProdutos *>(dono))
            return cadastro->ehOCadastroAberto() ? cadastro : nullptr;
    }
    return nullptr;
}
