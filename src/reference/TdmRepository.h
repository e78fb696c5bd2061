#pragma once

#include "DataSet.h"
#include "DataSource.h"

#include <QHash>
#include <QString>

// The fixed lists the supplier picks coded values from: delivery units,
// partner position and registry types, banks and the Brazilian cities. Each
// owner creates its own instance and fills only the lists it shows; the city
// list is there from creation. The cities themselves are read and sorted
// once per process: each instance only copies them into its own table.
class TdmRepository {
public:
    TdmRepository();
    TdmRepository(const TdmRepository&) = delete;
    TdmRepository& operator=(const TdmRepository&) = delete;

    void CarregarUnidadesEntrega();
    void CarregarTiposCargo();
    void CarregarTiposRegistro();
    void CarregarBancos();
    // Fills CIDADEUF of every city and keeps the list sorted by it.
    void CarregarCidades();
    // Finds the city whose CIDADEUF equals the text, ignoring letter case,
    // and stores its NOME and UF into the two fields; empty texts when none.
    void LocalizarCidadeUF(const QString& cidadeUF, TField& cidade, TField& uf);
    static QString MontarCidadeUF(const QString& nome, const QString& uf);
    // The bank list's text for a bank code ("1 - BB"); empty when no bank
    // has it. The list's current row stays where it is.
    QString NomeBanco(const QString& codigo);

    TDataSet memUnidadeEntregaExecucao{QStringLiteral("memUnidadeEntregaExecucao")};
    TDataSet memTipoCargo{QStringLiteral("memTipoCargo")};
    TDataSet memTipoRegistro{QStringLiteral("memTipoRegistro")};
    TDataSet memBanco{QStringLiteral("memBanco")};
    TDataSet memCidade{QStringLiteral("memCidade")};

    TDataSource dsUnidadeEntregaExecucao{&memUnidadeEntregaExecucao};
    TDataSource dsTipoCargo{&memTipoCargo};
    TDataSource dsTipoRegistro{&memTipoRegistro};
    TDataSource dsBanco{&memBanco};
    TDataSource dsCidade{&memCidade};

private:
    // Case-folded CIDADEUF -> position in the sorted list, shared by every
    // instance; none until CarregarCidades.
    const QHash<QString, int>* posicaoCidade_ = nullptr;
};
