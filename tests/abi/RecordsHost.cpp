// The library's headers, compiled with the DLL's settings but without the STL's own mismatch
// records, linked with an object compiled with another _ITERATOR_DEBUG_LEVEL: the one record to
// differ from that object's is the one the headers pull in from the import library.
#include <BigdataOvexWrapper/BigdataMapUtil.h>

std::string OtherLevelText();

int main() { return BigdataMapUtil::GetInstance().IsBIIdMaped(OtherLevelText()) ? 1 : 0; }
