// The module's load configuration directory (IMAGE_LOAD_CONFIG_DIRECTORY64 of the PE format),
// which the linker finds by the name _load_config_used and points the image's load config data
// directory at: the address of the /GS cookie, for the loader to randomise, and the Control Flow
// Guard fields. With /guard:cf the linker makes the tables (the functions that indirect calls may
// reach, the address-taken imports, the longjmp targets) and defines the __guard_* symbols that
// name them and their counts; this structure hands them to the loader. The loader that enforces
// Control Flow Guard replaces the two function pointers with its checks; elsewhere they stay the
// no-op ones below, through which the compiler's instrumented indirect calls go.
#include <stddef.h>
#include <stdint.h>

#include "crt.h"

namespace {

// The layout of the PE format's 64-bit load configuration directory up to the EH continuation
// table, which covers every field that the linker's /guard:cf tables are written to.
struct LoadConfigDirectory64 {
    uint32_t Size;
    uint32_t TimeDateStamp;
    uint16_t MajorVersion;
    uint16_t MinorVersion;
    uint32_t GlobalFlagsClear;
    uint32_t GlobalFlagsSet;
    uint32_t CriticalSectionDefaultTimeout;
    uint64_t DeCommitFreeBlockThreshold;
    uint64_t DeCommitTotalFreeThreshold;
    uint64_t LockPrefixTable;
    uint64_t MaximumAllocationSize;
    uint64_t VirtualMemoryThreshold;
    uint64_t ProcessAffinityMask;
    uint32_t ProcessHeapFlags;
    uint16_t CSDVersion;
    uint16_t DependentLoadFlags;
    uint64_t EditList;
    uint64_t SecurityCookie;
    uint64_t SEHandlerTable;
    uint64_t SEHandlerCount;
    uint64_t GuardCFCheckFunctionPointer;
    uint64_t GuardCFDispatchFunctionPointer;
    uint64_t GuardCFFunctionTable;
    uint64_t GuardCFFunctionCount;
    // GuardFlags (32 bits), then the code integrity block's Flags and Catalog (16 bits each, 0
    // here) as one 64-bit value: the compiler writes a value that the linker gives only into a
    // field of pointer width.
    uint64_t GuardFlagsAndCodeIntegrityFlags;
    uint32_t CodeIntegrityCatalogOffset;
    uint32_t CodeIntegrityReserved;
    uint64_t GuardAddressTakenIatEntryTable;
    uint64_t GuardAddressTakenIatEntryCount;
    uint64_t GuardLongJumpTargetTable;
    uint64_t GuardLongJumpTargetCount;
    uint64_t DynamicValueRelocTable;
    uint64_t CHPEMetadataPointer;
    uint64_t GuardRFFailureRoutine;
    uint64_t GuardRFFailureRoutineFunctionPointer;
    uint32_t DynamicValueRelocTableOffset;
    uint16_t DynamicValueRelocTableSection;
    uint16_t Reserved2;
    uint64_t GuardRFVerifyStackPointerFunctionPointer;
    uint32_t HotPatchTableOffset;
    uint32_t Reserved3;
    uint64_t EnclaveConfigurationPointer;
    uint64_t VolatileMetadataPointer;
    uint64_t GuardEHContinuationTable;
    uint64_t GuardEHContinuationCount;
};
static_assert(offsetof(LoadConfigDirectory64, SecurityCookie) == 88);
static_assert(offsetof(LoadConfigDirectory64, GuardCFCheckFunctionPointer) == 112);
static_assert(offsetof(LoadConfigDirectory64, GuardFlagsAndCodeIntegrityFlags) == 144);
static_assert(offsetof(LoadConfigDirectory64, GuardLongJumpTargetTable) == 176);
static_assert(offsetof(LoadConfigDirectory64, GuardEHContinuationTable) == 264);
static_assert(sizeof(LoadConfigDirectory64) == 280);

}  // namespace

extern "C" {

extern uintptr_t __security_cookie;

// Defined by the linker: the tables as addresses in the image, counts and flags as absolute
// values (the "address" of the symbol is the value).
extern const char __guard_fids_table[];
extern const char __guard_fids_count;
extern const char __guard_flags;
extern const char __guard_iat_table[];
extern const char __guard_iat_count;
extern const char __guard_longjmp_table[];
extern const char __guard_longjmp_count;
extern const char __guard_eh_cont_table[];
extern const char __guard_eh_cont_count;

// The checks that run where Control Flow Guard is not enforced: the check accepts every target;
// the dispatch, which the instrumented call reaches with the target in rax, jumps there.
void __cdecl _guard_check_icall_nop(uintptr_t) {}
__attribute__((naked)) void __cdecl _guard_dispatch_icall_nop() { __asm__ volatile("jmp *%rax"); }

// The pointers the compiler calls through, in read-only data: the enforcing loader makes the page
// writable for the moment it puts its own checks there.
#pragma section(".00cfg", read)
__declspec(allocate(".00cfg")) void(__cdecl* volatile __guard_check_icall_fptr)(uintptr_t) =
    _guard_check_icall_nop;
__declspec(allocate(".00cfg")) void(__cdecl* volatile __guard_dispatch_icall_fptr)() =
    _guard_dispatch_icall_nop;

// The fields not named here are 0.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wmissing-designated-field-initializers"
extern const LoadConfigDirectory64 _load_config_used;
const LoadConfigDirectory64 _load_config_used = {
    .Size = sizeof(LoadConfigDirectory64),
    .SecurityCookie = reinterpret_cast<uint64_t>(&__security_cookie),
    .GuardCFCheckFunctionPointer = reinterpret_cast<uint64_t>(&__guard_check_icall_fptr),
    .GuardCFDispatchFunctionPointer = reinterpret_cast<uint64_t>(&__guard_dispatch_icall_fptr),
    .GuardCFFunctionTable = reinterpret_cast<uint64_t>(__guard_fids_table),
    .GuardCFFunctionCount = reinterpret_cast<uint64_t>(&__guard_fids_count),
    .GuardFlagsAndCodeIntegrityFlags = reinterpret_cast<uint64_t>(&__guard_flags),
    .GuardAddressTakenIatEntryTable = reinterpret_cast<uint64_t>(__guard_iat_table),
    .GuardAddressTakenIatEntryCount = reinterpret_cast<uint64_t>(&__guard_iat_count),
    .GuardLongJumpTargetTable = reinterpret_cast<uint64_t>(__guard_longjmp_table),
    .GuardLongJumpTargetCount = reinterpret_cast<uint64_t>(&__guard_longjmp_count),
    .GuardEHContinuationTable = reinterpret_cast<uint64_t>(__guard_eh_cont_table),
    .GuardEHContinuationCount = reinterpret_cast<uint64_t>(&__guard_eh_cont_count),
};
#pragma clang diagnostic pop

}  // extern "C"
