#pragma once

#include <functional>

// Runs a change the user made in a view (a grid cell, a text box, a list)
// through the table's rules: true when it was accepted. A refused value is
// shown as an error here, except after the silent abort, whose rule has
// told the user already.
bool GravarPelaTela(const std::function<void()>& gravar);
