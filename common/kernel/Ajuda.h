#pragma once
// Help pages (Nutilhelp): the help viewer is the host's; here the request is recorded as a call
// ("Nutilhelp", "MostrarAjuda", {"Pagina": ...}) for the host and the tests to show.
#include <string_view>

namespace fw {

void MostrarAjuda(std::string_view APagina);

}  // namespace fw
