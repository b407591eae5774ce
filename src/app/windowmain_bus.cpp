// The bus links of the main window: QBRA and Valtor frames, the outgoing
// queue, the poll loop and the reply time-out.
#include "app/windowmain.h"

void windowMain::SendQBRAMessage() {}
void windowMain::SendValtorMessage() {}
void windowMain::TransmitMessage() {}
void windowMain::ProcessQBRAMessage() {}
void windowMain::ProcessValtorMessage() {}
void windowMain::timerValtorResponse_Action() {}
void windowMain::ReceiveQBRAByte(uint8_t) {}
void windowMain::ReceiveValtorByte(uint8_t) {}
void windowMain::QueueMessage(uint8_t, uint8_t, uint8_t, const DataBytes &) {}
