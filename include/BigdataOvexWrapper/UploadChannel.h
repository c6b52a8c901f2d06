// Which reporting channels one event may or must use.
#pragma once

struct UploadChannel {
    bool reportBI = false;     // may go over the BI channel
    bool reportOvex = false;   // is to be reported to Ovex
    bool reportUlsdk = false;  // may go over the Ulsdk channel
};
