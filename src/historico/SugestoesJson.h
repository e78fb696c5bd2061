#pragma once

#include "TAplicacaoSugestoes.h"
#include "TSugestoesHistorico.h"

#include <QByteArray>

#include <vector>

// The suggestions as one JSON object: "sugestoes", an array with the item,
// the kind and score of the match and the latest offer of the product with
// its count and price range; and, when they were applied, "aplicacao" with
// how many went in and each one refused with its reason.
QByteArray SugestoesEmJson(const std::vector<TSugestaoHistorico>& sugestoes,
                           const TAplicacaoSugestoes* aplicacao = nullptr);
