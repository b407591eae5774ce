/*
 * Maps the current connection state and one event to the next state and the action to take. It
 * keeps no state of its own: the window holds the number and passes each event through in the
 * order the events arrive.
 */
#include "controller/krvconnection.h"

KRVConnStep KRVConnectionStep(int state, KRVConnEvent event)
{
    switch (event) {
    case KRVConnEvent::Connect:
        if (state == 0)
            return {1, KRVConnAction::ConnectRequest};
        return {state, KRVConnAction::None};
    case KRVConnEvent::OnOffButton:
        if (state == 0)
            return {1, KRVConnAction::ConnectRequest};
        if (state == 2)
            return {3, KRVConnAction::DisconnectRequest};
        return {state, KRVConnAction::None};
    case KRVConnEvent::VersionReply:
        return {state == 1 ? 2 : state, KRVConnAction::None};
    case KRVConnEvent::RequestDisconnect:
        if (state == 2)
            return {3, KRVConnAction::DisconnectRequest};
        // In state 0, 1 or 3, a disconnect request ends the link at once and sends no off command.
        return {0, KRVConnAction::Disconnect};
    case KRVConnEvent::DisconnectReply:
        if (state == 3)
            return {0, KRVConnAction::Disconnect};
        return {state, KRVConnAction::None};
    case KRVConnEvent::WatchdogExpiry:
        return {0, KRVConnAction::DisconnectNoReply};
    }
    return {state, KRVConnAction::None};
}
