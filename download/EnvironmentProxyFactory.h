#pragma once

#include <QNetworkProxyFactory>

// Follows the proxy settings of the environment (http_proxy, https_proxy,
// no_proxy) and of the desktop, for one network access only.
class EnvironmentProxyFactory : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        return systemProxyForQuery(query);
    }
};
