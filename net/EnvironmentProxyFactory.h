#pragma once

#include <QNetworkProxy>
#include <QNetworkProxyFactory>

// Follows the program's own proxy when one is set for the whole program,
// else the proxy settings of the environment (http_proxy, https_proxy,
// no_proxy) and of the desktop, for one network access only.
class EnvironmentProxyFactory : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        const QNetworkProxy program = QNetworkProxy::applicationProxy();
        if (program.type() != QNetworkProxy::NoProxy && program.type() != QNetworkProxy::DefaultProxy)
            return {program};
        return systemProxyForQuery(query);
    }
};
