// Event service (zerel): the record of one event and the call that hands it to the service.
//
// A Zerel record is made on the caller's stack, filled, handed to Ovex::Report and destroyed at
// once; the service is done with it when Report returns. Records are not shared between threads.
//
// The record limits and Ovex::VariadicKVPairs belong to the service's interface but are defined
// and exported by BigdataOvexWrapper (hence their own export macro).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "BigdataOvexWrapperExport.h"
#include "ZerelExport.h"

class ZEREL_TYPE Zerel {
  public:
    ZEREL_API explicit Zerel(int32_t id);
    ZEREL_API virtual ~Zerel();
    ZEREL_API Zerel(const Zerel& other);
    ZEREL_API Zerel& operator=(const Zerel& other);

    // Each returns the record itself.
    ZEREL_API Zerel& PutString(const std::string& key, const std::string& value);
    ZEREL_API Zerel& AddFilePath(const std::string& path);
    ZEREL_API Zerel& SetTime(int64_t seconds);

    // What the service reads back from a record.
    ZEREL_API int32_t GetId() const;
    ZEREL_API const std::vector<std::pair<std::string, std::string>>& GetParams() const;
    ZEREL_API const std::vector<std::string>& GetFilePaths() const;
    ZEREL_API bool HasTime() const;
    ZEREL_API int64_t GetTime() const;

    // The id of no event.
    BIGDATA_OVEX_API static const int32_t INVALID_NUM;
    // Limits that bind inside the service; the library checks none of them.
    BIGDATA_OVEX_API static const uint64_t MAX_KEY_LEN;
    BIGDATA_OVEX_API static const uint64_t MAX_VALUE_LEN;
    BIGDATA_OVEX_API static const uint64_t MAX_PAIR_NUM;
    BIGDATA_OVEX_API static const uint64_t MAX_PATH_LEN;
    BIGDATA_OVEX_API static const uint64_t MAX_FILE_NUM;
    BIGDATA_OVEX_API static const uint64_t MAX_ARR_SIZE;

  private:
    int32_t id_;
    std::vector<std::pair<std::string, std::string>> params_;
    std::vector<std::string> filePaths_;
    bool hasTime_ = false;
    int64_t time_ = 0;
};

// The service's key/value container. AddPair is its eighth virtual operation.
class Payload {
  public:
    virtual ~Payload() = default;
    virtual void Clear() = 0;
    virtual size_t Size() const = 0;
    virtual bool Empty() const = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual std::string GetValue(const std::string& key) const = 0;
    virtual void RemovePair(const std::string& key) = 0;
    virtual void AddPair(const std::string& key, const std::string& value) = 0;
};

class Ovex {
  public:
    // Sends the record. Returns nothing; no outcome is observable.
    ZEREL_API static void Report(Zerel& record);

  private:
    // One step of filling `payload` from an alternating list key, value, key, value, ...:
    // at an even `argIndex` `value` becomes the pending `key`; at an odd one the pair
    // (key, value) is added.
    BIGDATA_OVEX_API static void VariadicKVPairs(Payload& payload, std::string& key,
                                                 std::string value, int32_t argIndex);
    BIGDATA_OVEX_API static void VariadicKVPairs(Payload& payload, std::string& key,
                                                 const char* value, int32_t argIndex);
};
