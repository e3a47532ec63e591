#pragma once

#include <QString>

// The browser the program's requests say they come from: some servers
// answer other clients with an error page.
inline QString browserUserAgent()
{
    return QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
                          "(KHTML, like Gecko) Chrome/102.0.5005.115 Safari/537.36");
}
