#pragma once

#include <QString>
#include <QStringView>

#include <unordered_set>
#include <vector>

class TCadastroFornecedor;
class TField;
struct ProdutoLido;
class TProposta;
class TvoTextFile;

// Reads the sections of a bid file into the proposal's tables. Any value
// that does not convert, or any rule that refuses one, raises and ends the
// read.
class TLeitorProposta {
public:
    explicit TLeitorProposta(TProposta& proposta);
    // Only the supplier and partner sections, into this supplier side: the
    // other sections are passed over, item lines without being converted.
    explicit TLeitorProposta(TCadastroFornecedor& fornecedor);
    // For a file cut short, the message that says so (the sections read are
    // in the tables all the same); empty for a whole file.
    [[nodiscard]] QString Ler(TvoTextFile& arquivo);

private:
    void LerHeader(const QString& linha);
    void LerProduto(const ProdutoLido& produto);
    void LerFornecedor(const QString& linha);
    void LerRequisito(const QString& linha);
    void LerSocio(const QString& linha);

    TProposta* proposta_ = nullptr;
    TCadastroFornecedor& fornecedor_;
    std::unordered_set<int> lotes_;
    std::vector<TField*> produto_;
    std::vector<TField*> camposFornecedor_;
    std::vector<TField*> camposSocio_;
};
