#pragma once
// The alarm API's error codes as the client reports them (main thread): every code is logged,
// 100 (key unknown) clears the key's links.

#include <QString>

class TPipelineContext;

class TBVHTTPErrorHandler {
public:
    explicit TBVHTTPErrorHandler(TPipelineContext& ctx) : ctx_(ctx) {}

    void workData_BVHTTP_error(int errorcode, const QString& apikey);

private:
    TPipelineContext& ctx_;
};
