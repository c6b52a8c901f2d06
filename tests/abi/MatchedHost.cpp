// A host of the shipped library, compiled as the library was: it builds and runs. Compiled with
// runtime settings that give the standard library's types another layout, the same file must not
// build (CMakeLists.txt beside this file).
#include <BigdataOvexWrapper/BigdataMapUtil.h>
#include <BigdataOvexWrapper/NuBiDataReportWrapper.h>
#include <BigdataOvexWrapper/ZerelDataReportWrapper.h>

int main() {
    // Nothing is loaded yet: every id is unmapped.
    return BigdataMapUtil::GetInstance().IsBIIdMaped("619001200") ? 1 : 0;
}
