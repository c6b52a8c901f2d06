// An object of a host compiled with another _ITERATOR_DEBUG_LEVEL that does not include the
// library's headers: only the records that the headers bring into the link can stop it.
#include <string>

std::string OtherLevelText() { return std::string(40, 'x'); }
