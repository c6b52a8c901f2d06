// A child program for the load scenarios: in a fresh process, does one load of one file and
// prints what it cost on one line: "ok=<0|1> ns=<time> parse_ns=<time> heap_peak=<bytes>
// maxrss_kb=<kb> rss_growth_kb=<kb>" (parse_ns: the tinyxml2 parse without freeing the document).
//
//   bigdata_load_probe map|catalogue|xml-map|xml-catalogue <folder holding config/>
//
// "map" and "catalogue" are the library's LoadBigdataMap and the catalogue's Load; the xml kinds
// parse the same file with tinyxml2 alone. heap_peak counts every byte taken through operator
// new (tinyxml2 and the standard containers allocate through it) above what was held when the
// load began; maxrss is the process's peak resident size (VmHWM).
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include <tinyxml2.h>

#include "BigdataMapUtil.h"
#include "FileUtilControl.h"
#include "LogletControl.h"
#include "NuServerEventClassFactory.h"

namespace {

std::atomic<size_t> g_current{0};
std::atomic<size_t> g_peak{0};

void* Take(size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    const size_t now = g_current.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
    size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return block;
}

void Give(void* block) {
    if (block == nullptr) return;
    g_current.fetch_sub(malloc_usable_size(block));
    std::free(block);
}

// The peak resident size of this process image. Not getrusage's ru_maxrss: Linux carries that
// over from the parent across the spawn.
long MaxRssKb() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof(line), status) != nullptr) {
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    }
    std::fclose(status);
    return kb;
}

}  // namespace

void* operator new(size_t size) { return Take(size); }
void* operator new[](size_t size) { return Take(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return Take(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* block) noexcept { Give(block); }
void operator delete[](void* block) noexcept { Give(block); }
void operator delete(void* block, size_t) noexcept { Give(block); }
void operator delete[](void* block, size_t) noexcept { Give(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Give(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Give(block); }

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s map|catalogue|xml-map|xml-catalogue <folder>\n", argv[0]);
        return 2;
    }
    const std::string kind = argv[1];
    const std::string folder = argv[2];
    loglet::SetLineSink([](int, const std::wstring&) {});
    ktfileutil::SetConfigRoot(folder);
    // Construction is no part of a load.
    BigdataMapUtil& map = BigdataMapUtil::GetInstance();
    NuServerEventClassFactory& catalogue = NuServerEventClassFactory::GetInstance();

    const size_t heapBefore = g_current.load();
    g_peak.store(heapBefore);
    const long rssBefore = MaxRssKb();
    const auto start = std::chrono::steady_clock::now();
    auto parsed = start;
    bool ok = false;
    if (kind == "map") {
        ok = map.LoadBigdataMap();
    } else if (kind == "catalogue") {
        ok = catalogue.Load();
    } else if (kind == "xml-map" || kind == "xml-catalogue") {
        const std::string path = folder + (kind == "xml-map" ? "/config/bigdata_map.xml"
                                                             : "/config/bigdata_event_id.xml");
        // The library's loads destroy their document before they return, so the floor does too;
        // the parse alone is reported beside it.
        {
            tinyxml2::XMLDocument document;
            ok = document.LoadFile(path.c_str()) == tinyxml2::XML_SUCCESS;
            parsed = std::chrono::steady_clock::now();
        }
    } else {
        std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
        return 2;
    }
    const auto end = std::chrono::steady_clock::now();
    if (parsed == start) parsed = end;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
    const auto parseNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(parsed - start).count();
    const long rssAfter = MaxRssKb();
    std::printf("ok=%d ns=%lld parse_ns=%lld heap_peak=%zu maxrss_kb=%ld rss_growth_kb=%ld\n",
                ok ? 1 : 0, static_cast<long long>(ns), static_cast<long long>(parseNs),
                g_peak.load() - heapBefore, rssAfter, rssAfter - rssBefore);
    return ok ? 0 : 1;
}
