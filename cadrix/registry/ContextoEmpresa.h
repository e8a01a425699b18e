#pragma once
// What the company modules share of the working context.
namespace cadrix {

// The working company: the text of "gCodigoEmpresa" as an integer, 0 when empty, not a number or
// out of range (leading blanks and a sign are taken, as the framework's conversion does).
int CodigoEmpresaContexto();

}  // namespace cadrix
