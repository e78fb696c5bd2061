#pragma once

#include "TvoGravacaoSegura.h"

#include <QString>

class TCredencial;
class TProposta;
struct TDadosCertificado;

// The printed proposal as a signed PDF, with the mark under the supplier's
// signature line; `nome` tells whether the user gave the PDF's name. Raises
// the export's general error; nothing is written then.
void ExportarPropostaAssinada(TProposta& proposta, const QString& pdf, TvoGravacaoSegura::Nome nome,
                              const TCredencial& credencial, bool somenteItensCotados);

// "O certificado é de CNPJ X, e a proposta é do fornecedor CNPJ Y. Assinar
// mesmo assim?" when the certificate names another company than the
// proposal's supplier; empty when they agree or either names none.
QString PerguntaCnpjDiferente(TProposta& proposta, const TDadosCertificado& certificado);
