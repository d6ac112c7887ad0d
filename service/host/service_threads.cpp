// The thread start-up: every worker, receiver and server in its fixed order, each only when its
// switch is set; settings are copied into the thread, its events wired, then it is started.
#include "common/alarmapi/tbv_http_thread.h"
#include "service/host/bvwinservice.h"

// The alarm-API client: always; it runs for the whole life of the service.
void TBVWinService::create_http_thread() {
    BVHTTPThread = std::make_unique<TBV_HTTPThread>(set_ini_to_http());
    connect(BVHTTPThread.get(), &TBV_HTTPThread::Logging, this, &TBVWinService::workData_BVHTTP_logging);
    connect(BVHTTPThread.get(), &TBV_HTTPThread::Error, this, &TBVWinService::workData_BVHTTP_error);
    connect(BVHTTPThread.get(), &TBV_HTTPThread::SendSMS, this, &TBVWinService::workSendSMS);
    BVHTTPThread->start();
}

// Rows in the order of the start; each later receiver or server adds its row here.
void TBVWinService::start_threads() {}
