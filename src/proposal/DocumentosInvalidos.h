#pragma once

#include <QStringList>

class TCadastroFornecedor;
class TDataSet;

// The CPF and CNPJ numbers of a proposal whose check digits fail: the
// supplier's, its representative's, each partner's and each item's
// manufacturer. A line each, naming whose number it is; empty numbers are
// the save's business, not findings here.
QStringList DocumentosInvalidos(const TCadastroFornecedor& fornecedor, const TDataSet& produtos);
