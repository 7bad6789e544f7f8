{"Transactions": [
  {"date_posted": "May 6, 2026", "content": "The league suspended the Cebu Mariners' head coach for one game.", "teamId": 0, "logo": ""},
  {"date_posted": "May 5, 2026", "content": "The expansion club signed its first player; its logo is not published yet.", "teamId": 13, "logo": "http://127.0.0.1:1/images/logo/NEW.png"},
  {"date_posted": "May 4, 2026", "content": "The league office moved game 5 of the finals to Saturday.", "teamId": 0, "logo": "http://127.0.0.1:1/images/logo/LAG.png"},
  {"date_posted": "May 3, 2026", "content": null, "teamId": null, "logo": null}
]}
