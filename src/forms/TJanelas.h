#pragma once

#include <QString>

#include <memory>

class TfrmDetalheProduto;
class TfrmFornecedor;
class TfrmProposta;
class TfrmQuadroSocietario;
class TfrmRepresentante;

// The windows that live for the whole run: created once, in this order,
// each reachable through its global (frmProposta, ...) until they are
// destroyed together, in the reverse order.
class TJanelas {
public:
    // arquivoInicial: the bid file the main window loads when first shown.
    explicit TJanelas(const QString& arquivoInicial = QString());
    ~TJanelas();
    TJanelas(const TJanelas&) = delete;
    TJanelas& operator=(const TJanelas&) = delete;

    TfrmProposta& Proposta() const { return *proposta_; }

private:
    void Destruir();

    std::unique_ptr<TfrmProposta> proposta_;
    std::unique_ptr<TfrmDetalheProduto> detalheProduto_;
    std::unique_ptr<TfrmFornecedor> fornecedor_;
    std::unique_ptr<TfrmRepresentante> representante_;
    std::unique_ptr<TfrmQuadroSocietario> quadroSocietario_;
};
