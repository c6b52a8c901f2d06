// Product adaptation (Prodfit): which plugins the product carries and its property values.
//
// Thread safety: the queries may be called from any thread at any time.
#pragma once

#include <string>

#include "ProdfitExport.h"

class PRODFIT_API TvaSoftShelf {
  public:
    // The process-wide product adaptation; never null.
    static TvaSoftShelf* GetInstance();

    // True when the product carries the plugin named `plugin`.
    bool IsSupportPlugin(const std::string& plugin) const;
    // True when the product's property `name` has exactly the value `value`.
    bool IsSupportProperty(const std::string& name, const std::string& value) const;

  private:
    TvaSoftShelf() = default;
    ~TvaSoftShelf() = default;
    TvaSoftShelf(const TvaSoftShelf&) = delete;
    TvaSoftShelf& operator=(const TvaSoftShelf&) = delete;
};
