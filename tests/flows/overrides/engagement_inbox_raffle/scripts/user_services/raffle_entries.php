{
 "User Entries": [
  {
   "raffleId": "JERSEY-07",
   "winner": 0,
   "message": "Still being checked.",
   "description": "A signed jersey"
  },
  {
   "raffleId": "JERSEY-07",
   "winner": 0,
   "message": "Your scan for JERSEY-07\nis still being checked.",
   "description": "A signed jersey"
  },
  {
   "raffleId": "JERSEY-07",
   "winner": 0,
   "message": "Your second scan\nfor JERSEY-07\nis still being checked.",
   "description": "A signed jersey"
  },
  {
   "raffleId": "JERSEY-07",
   "winner": 0,
   "message": "Thank you for scanning!\nYour entry for JERSEY-07\nis still being checked.\nThe draw is on May 9.",
   "description": "A signed jersey"
  },
  {
   "raffleId": "JERSEY-07",
   "winner": 0,
   "message": "Your scan for JERSEY-07 arrived during the half-time show, when the draw was already closing. Your scan for JERSEY-07 arrived during the half-time show, when the draw was already closing. Your scan for JERSEY-07 arrived during the half-time show, when the draw was already closing. Your scan for JERSEY-07 arrived during the half-time show, when the draw was already closing. Your scan for JERSEY-07 arrived during the half-time show, when the draw was already closing. Your scan for JERSEY-07 arrived during the half-time show, when the draw was already closing. Your scan for JERSEY-07 arrived during the half-time show, when the draw was already closing. Your scan for JERSEY-07 arrived during the half-time show, when the draw was already closing. Your scan for JERSEY-07 arrived during the half-time show, when the draw was already closing. Your scan for JERSEY-07 arrived during the half-time show, when the draw was already closing. Your scan for JERSEY-07 arrived during the half-time show, when the draw was already closing. Your scan for JERSEY-07 arrived during the half-time show, when the draw was already closing. Your scan for JERSEY-07 arrived during the half-time show, when the draw was already closing. Your scan for JERSEY-07 arrived during the half-time show, when the draw was already closing. Your scan for JERSEY-07 arrived during the half-time show, when the draw was already closing. Your scan for JERSEY-07 arrived during the half-time show, when the draw was already closing. Your scan for JERSEY-07 arrived during the half-time show, when the draw was already closing. Your scan for JERSEY-07 arrived during the half-time show, when the draw was already closing. Your scan for JERSEY-07 arrived during the half-time show, when the draw was already closing. Your scan for JERSEY-07 arrived during the half-time show, when the draw was already closing.",
   "description": "A signed jersey"
  },
  {
   "raffleId": "JERSEY-07",
   "winner": 1,
   "message": "",
   "description": "A signed jersey"
  }
 ]
}
