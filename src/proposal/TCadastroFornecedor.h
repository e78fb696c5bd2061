#pragma once

#include "DataSet.h"
#include "DataSource.h"
#include "TdmRepository.h"
#include "TypedList.h"

#include <QString>
#include <QStringView>

#include <functional>

// Edit masks the supplier and partner windows switch with the person type.
inline constexpr QStringView kMascaraCpf = u"999.999.999-99;0; ";
inline constexpr QStringView kMascaraCnpj = u"99.999.999/9999-99;0; ";

// The supplier's side of the proposal: the supplier row, its partners and
// the rules that accept or refuse their values. The supplier, partners and
// representative windows edit it through its data sources; the loader and
// the saver fill and post it. No widget is known here.
class TCadastroFornecedor {
public:
    // header: the proposal's header table; its current row says whether the
    // bank account is required. alterado: told after every change that
    // leaves the proposal unsaved.
    TCadastroFornecedor(TDataSet& header, std::function<void()> alterado);
    TCadastroFornecedor(const TCadastroFornecedor&) = delete;
    TCadastroFornecedor& operator=(const TCadastroFornecedor&) = delete;

    // Start of every load: both tables and the partner list emptied.
    void Esvaziar();
    // Saves the pending partner (acGravar of the partners window) and
    // records its number as registered.
    void GravarSocio();
    // Deletes the current partner after asking (acExcluir), freeing its
    // number for a new registration.
    void ExcluirSocio();

    // Delivery units, banks and cities; serves the city lookups of both tables.
    TdmRepository repositorio;

    TDataSet mdFornecedor{QStringLiteral("mdFornecedor")};
    TDataSource dsFornecedor{&mdFornecedor};
    TDataSet mdQuadroSocietario{QStringLiteral("mdQuadroSocietario")};
    TDataSource dsQuadroSocietario{&mdQuadroSocietario};

    // Off while a file is loaded: no field or row check of either table runs.
    bool validacaoAtiva = false;
    // Numbers of the partners saved since the load; entries are blanked,
    // never removed.
    TypedList<QString> cnpjSociosCadastrados;
    // The shown partner changed since it became current.
    bool socioAlterado = false;

    // Where the windows follow the person type.
    std::function<void()> OnTipoPessoaFornecedorChange;
    std::function<void()> OnTipoPessoaSocioChange;
    // Another partner became current (also a new one).
    std::function<void()> AfterScrollSocio;

private:
    void CriarFornecedor();
    void CriarQuadroSocietario();
    void ConferirFornecedor() const;
    void ConferirSocio() const;
    void Alterado() const;

    TDataSet& header_;
    std::function<void()> alterado_;
};
